print("before the error");
function fail() {
    App.open(7);
}
fail();
print("never printed");
