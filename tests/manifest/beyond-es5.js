// Library parts newer than ECMAScript 5, which the engine lacks: the check
// must reject them before the engine does.
var later = Promise.resolve(1);
var found = [1, 2].find(function (x) { return x > 1; });
print(later, found, Object.assign({}, { a: 1 }));
