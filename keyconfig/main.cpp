// keyconfig: the settings tool.
int main() { return 0; }
