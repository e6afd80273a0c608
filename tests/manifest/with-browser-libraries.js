// The shell's declarations beside the browser's: console and performance
// are declared by both and must merge.
var started = performance.now();
console.log("took", performance.now() - started);
console.error(Host.args.length);
