// The client's entry point. Start-up, the frame loop and shutdown arrive with the
// application shell; until then the program starts and ends cleanly.
int main(int /*argc*/, char** /*argv*/)
{
    return 0;
}
