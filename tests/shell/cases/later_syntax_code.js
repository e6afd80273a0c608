print("never runs");
