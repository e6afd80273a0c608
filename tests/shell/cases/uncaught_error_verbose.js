function inner() {
    throw new RangeError("the first line\nthe second line\nthe third");
}
function outer() {
    inner();
}
outer();
