// The case's folder comes first on the command line and so is the script:
// a usage error, not a crash. This file is only its argument.
print("never runs");
