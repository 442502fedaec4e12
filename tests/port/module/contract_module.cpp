// A tiny module for the contract suite's module-loading tests: one export by name.
#if defined(_WIN32)
#define CONTRACT_EXPORT extern "C" __declspec(dllexport)
#else
#define CONTRACT_EXPORT extern "C" __attribute__((visibility("default")))
#endif

CONTRACT_EXPORT int contractAnswer(int x) {
    return x * 2 + 1;
}

// Counts its calls: a module loaded afresh starts again at 1.
CONTRACT_EXPORT int contractCount() {
    static int calls = 0;
    return ++calls;
}
