// Q7System: the game program.
int main() { return 0; }
