// Built only to be linked: the rules and the engine core in whole, without the window library.
// The program itself does nothing.

int main() {
    return 0;
}
