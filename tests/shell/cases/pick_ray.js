// The pick ray: none at first, then the fired one, handed out once.
print(JSON.stringify(App.getPickRayEvent()));
Host.fireRay([0.5, 1, -2], [0, 0, 1], 3.25);
print(JSON.stringify(App.getPickRayEvent()));
print(JSON.stringify(App.getPickRayEvent()));
Host.fireRay([0.1, 0, 0], [1, 0, 0], 0.1);
var ray = App.getPickRayEvent();
// The origin was a float: 0.1 arrives as the float nearest to it, t exactly.
print(ray[0] !== 0.1, Math.abs(ray[0] - 0.1) < 1e-8, ray[6] === 0.1);
