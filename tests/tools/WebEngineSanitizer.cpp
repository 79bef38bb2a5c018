// The sky map's web view runs the browser engine Qt WebEngine bundles. That
// engine frees some of its own objects through a base of a smaller size, which
// AddressSanitizer reports as a type mismatch on delete inside the engine's
// library, never in our code. This executable hosts the web view, so that one
// check is off here; every other check stays on.
extern "C" __attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
