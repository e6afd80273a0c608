// Syntax that came after ECMAScript 5.1 is named as such.
print("never runs");

var double = function (a) { return a * 2; }, f = (a) =>
    a;
