// "-" comes first on the command line, so standard input is the script and
// this file's name is its argument.
print("never runs");
