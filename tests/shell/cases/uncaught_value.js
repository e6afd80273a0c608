throw "not a defined style";
