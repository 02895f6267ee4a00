#include "Interface/letterloomapp.h"

wxIMPLEMENT_APP(LetterloomApp);
