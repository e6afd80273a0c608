print("this file never starts");
var = 1;
