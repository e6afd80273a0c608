print("never runs: standard input is the script");
