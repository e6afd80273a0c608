// Pictures of the view and picks through its pixels, with the real core.
var models = "../../../examples/models/";
App.open(models + "cube.obj");
// An odd size has a pixel whose centre is the picture's centre.
View.saveImage(caseWorkDir + "/cube.png", 65, 49);

// The opened cube is fitted: the eye looks at its centre (z = 0.5) from its
// bounding sphere's radius over the sine of half the 45-degree opening.
var eyeToCentre = Math.sqrt(3) / 2 / Math.sin(22.5 * Math.PI / 180);
function rounded(values) {
    return values.map(function (v) { return Math.round(v * 1e4) / 1e4; });
}
Host.pickAt(32, 24);
var ray = App.getPickRayEvent();
print("eye:", JSON.stringify(rounded(ray.slice(0, 3))));
print("through the centre:", JSON.stringify(rounded(ray.slice(3, 6))));
print("hits the front face (z = 1):", Math.abs(ray[6] - (eyeToCentre - 0.5)) < 1e-4);
print("handed out once:", JSON.stringify(App.getPickRayEvent()));
Host.pickAt(0, 0);
print("the corner misses:", App.getPickRayEvent()[6]);

var failures = [
    function () { Host.pickAt(65, 0); },
    function () { Host.pickAt(0.5, 0); },
    function () { View.saveImage(caseWorkDir, 8, 8); },
    function () { View.saveImage(caseWorkDir + "/missing/cube.png", 8, 8); },
    function () { View.saveImage(caseWorkDir + "/cube.png", 8); },
];
failures.forEach(function (call) {
    try {
        call();
        print("no error");
    } catch (e) {
        print(e);
    }
});
