// Process entry of the game: everything it runs lives in the libraries.
#include "platform/app/ProcessEntry.h"

int main(int argc, char** argv)
{
    return varnholt::processMain(argc, argv);
}
