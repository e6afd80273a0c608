// Only what the script prints reaches stdout; the warnings still go to stderr.
App.open("../../../examples/models/cube.obj");
App.import("/usr/share/assimp/models/OBJ/box.obj");
App.save(caseWorkDir + "/box.ply");
print("report", App.getContentType());
