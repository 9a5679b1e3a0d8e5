// The editor program. Start-up, the main loop and shutdown live in the driver.
int main() { return 0; }
