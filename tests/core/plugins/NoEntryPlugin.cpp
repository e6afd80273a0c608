// A loadable library that lacks the script plug-in entry point.
__attribute__((visibility("default"))) int TavoTestUnrelatedFunction() {
    return 42;
}
