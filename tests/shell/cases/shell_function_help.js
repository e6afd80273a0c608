// The shell's own functions have help texts and are found like commands.
print(App.help("Host.fireRay"));
print(App.help("View.setTessellationParameters"));
print(JSON.stringify(App.findExtensions("Host.p")));
