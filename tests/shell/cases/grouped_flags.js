// Run as `tavo-shell -qie CODE grouped_flags.js`: the code, quietly, then
// this script, then the prompt on standard input.
var fromScript = "script ran";
print(fromScript);
