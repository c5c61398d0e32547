#include <cstdio>

// The desktop host replaces this entry point; until it lands the binary only
// proves that the library links.
int main()
{
    std::puts("QUV skills 0.8.3: the desktop window is not part of this build yet.");
    return 0;
}
