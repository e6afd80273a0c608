// Every word after the script reaches it, options and "--" included.
print(Host.args.length, JSON.stringify(Host.args));
print(Array.isArray(Host.args), typeof Host.args[0]);
