print("flushed before the exit");
console.error("and on stderr");
try { Host.exit(1.5); } catch (e) { print(e); }
Host.exit(3);
print("never printed");
