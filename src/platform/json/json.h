#pragma once
// Everything a decoder or encoder of stored records needs.
#include "platform/json/parse.h"
#include "platform/json/reader.h"
#include "platform/json/scalars.h"
#include "platform/json/value.h"
#include "platform/json/write.h"
#include "platform/json/writer.h"
