// console.log and console.error show values as the prompt does: objects and
// arrays as JSON, a cycle as "[Circular]", the rest as strings; print keeps
// String(value).
var nested = {name: "part", size: [1, 2.5, -3], tags: {kind: "mesh", parts: [{id: 1}]},
              skipped: undefined, method: function () {}};
console.log(nested);
console.log("text", 7, true, null, undefined, [1, "two", [3]], []);
console.log(function named() {}, new Error("boom"), new Date(0));
var looped = {name: "loop"};
looped.self = looped;
looped.children = [{parent: looped}, looped];
var shared = {k: 1};
console.log(looped, {a: shared, b: [shared, shared]});
console.error({to: "stderr", list: [1, 2]});
print({printed: "as String"}, [1, [2, 3]]);
try {
    console.log({toJSON: function () { throw new Error("from toJSON"); }});
} catch (e) {
    print("console.log passed on:", e.message);
}
