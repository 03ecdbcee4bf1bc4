/* Keeps Mesa's driver loaded to process end: it never frees a few bytes, and once unloaded
   LeakSanitizer reports them with no module name that a suppression could match. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
__attribute__((constructor)) static void pin_mesa(void) {
    static const char* const libs[] = {"/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libGLX_mesa.so.0"};
    for (size_t i = 0; i < sizeof libs / sizeof *libs; ++i)
        if (!dlopen(libs[i], RTLD_NOW | RTLD_NODELETE)) fprintf(stderr, "pin_mesa: %s\n", dlerror());
}
