// The child every benchmark configuration ends up starting: does nothing.
int main() { return 0; }
