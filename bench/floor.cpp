// The floor for the comparison: a program of the same build that is started
// with the same arguments and does nothing with them.
int main() {
    return 0;
}
