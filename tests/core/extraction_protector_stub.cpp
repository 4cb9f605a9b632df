// TEMPORARY: stands in for the providers until they are on this branch; no mode has a provider here.
#include "protector.h"

CProtector* CreateProtector(int) { return nullptr; }
