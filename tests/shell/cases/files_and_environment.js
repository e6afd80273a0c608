var dir = caseWorkDir + "/batch";
print(Host.exists(dir), Host.isFolder(caseWorkDir));
Host.writeText(caseWorkDir + "/notes.txt", "one\n");
Host.writeText(caseWorkDir + "/notes.txt", "caf\u00e9 \ud83d\ude00\n");
print(JSON.stringify(Host.readText(caseWorkDir + "/notes.txt")));
Host.writeText(caseWorkDir + "/b.obj", "");
Host.writeText(caseWorkDir + "/a.obj", "");
Host.writeText(caseWorkDir + "/.hidden.obj", "");
print(Host.listFiles(caseWorkDir).join(" "));
print(Host.listFiles(caseWorkDir, "*.obj").join(" "), "|", Host.listFiles(caseWorkDir, ".*").join(" "));
print(Host.isFolder(caseWorkDir + "/a.obj"), Host.exists(caseWorkDir + "/a.obj"), Host.exists("a\u0000b"));
print(Host.env("TAVO_NO_SUCH_VARIABLE") === undefined, typeof Host.env("PATH"));
var failures = [
    function () { Host.readText(caseWorkDir + "/missing.txt"); },
    function () { Host.readText(caseWorkDir); },
    function () { Host.listFiles(caseWorkDir + "/missing"); },
    function () { Host.writeText(caseWorkDir + "/missing/x.txt", "x"); },
    function () { Host.writeText(caseWorkDir, "x"); },
    function () { Host.writeText(caseWorkDir + "/x.txt"); },
    function () { Host.readText(""); },
];
failures.forEach(function (f) {
    try { f(); print("no error"); } catch (e) { print(String(e).split(caseWorkDir).join("WORK")); }
});
console.log("console.log", 1, [2]);
console.error("console.error", null);
