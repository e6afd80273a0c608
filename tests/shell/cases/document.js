// Document commands: open, import, content types, save, undo, redo, clear,
// and the view-update switch.
var models = "../../../examples/models/";
print("empty:", App.getContentType());
App.open(models + "cube.obj");
print("after open:", App.getContentType());
App.import(models + "pyramid.obj");
print("after import:", App.getContentType());
App.save(caseWorkDir + "/both.obj");
print("undo:", App.undo(), App.getContentType());
print("redo:", App.redo(), App.getContentType());
print("switch off:", App.enableUpdateOnContentModified(false));
print("switch on:", App.enableUpdateOnContentModified());
App.clearDocument();
print("after clear:", App.getContentType());
App.open(caseWorkDir + "/both.obj");
print("saved file opens:", App.getContentType());
