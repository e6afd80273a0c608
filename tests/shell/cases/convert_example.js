// examples/convert.js over a folder with two models, a broken one and a
// sub-folder with another broken one: each failure is reported and the status is 1.
App.loadScript("../../../examples/convert.js");
