print("looping");
for (;;) { try { while (true) {} } catch (e) { print("a catch cannot keep it alive"); } }
