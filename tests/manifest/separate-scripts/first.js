// One of two scripts that run on their own and happen to use the same
// top-level names; examples/jsconfig.json must check each in its own scope.
function report(count) {
    print("first", count);
}
var limit = 1;
report(limit);
