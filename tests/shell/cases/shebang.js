#!/usr/bin/env tavo-shell
// The first line names the program that runs this script; the shell skips
// it, and the lines of errors still count it.
print("ran past the first line");
throw new Error("on line five");
