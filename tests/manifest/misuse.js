// Passes a number where App.open takes a file name: the declarations must reject it.
App.open(42);
