var before = 1;
throw new Error("failure inside the loaded script");
