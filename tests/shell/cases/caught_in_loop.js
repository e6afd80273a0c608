// Command errors thrown again and again are caught by the script each time.
var caught = 0;
for (var i = 0; i < 500; i++) {
    try {
        App.open("missing-" + i + ".obj");
    } catch (e) {
        if (e instanceof Error && e.message.indexOf("\"App.open\" has failed :\n") === 0) {
            caught++;
        }
    }
}
print("caught", caught);
