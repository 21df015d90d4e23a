// A small shared library for the native loader's tests.

extern "C" {

int loader_test_add(int a, int b) {
  return a + b;
}

const char* loader_test_name() {
  return "loader test library";
}

// A symbol that resolves to a null address without any error from the linker.
static void (*loader_test_resolve_null())() {
  return nullptr;
}
void loader_test_null() __attribute__((ifunc("loader_test_resolve_null")));
}
