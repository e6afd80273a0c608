print("before exit");
try {
    App.exit();
} finally {
    print("not even a finally block runs");
}
print("never printed");
