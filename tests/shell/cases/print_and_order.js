print("the file runs after each -e code", typeof fromOption);
print();
print("joined", 1, true, null, undefined, [1, "a"], {});
print("caf\u00e9 \u20ac \ud83d\ude00");
