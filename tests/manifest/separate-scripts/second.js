// The other script: the same names, other types.
var report = "second";
var limit = "none";
print(report, limit);
