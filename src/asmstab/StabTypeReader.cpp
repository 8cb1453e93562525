#include "asmstab/StabTypeReader.h"
