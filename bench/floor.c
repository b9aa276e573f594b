/* The floor that revptr is measured against: a program that is started with
 * the same arguments and does nothing with them. */
int main(void) {
    return 0;
}
