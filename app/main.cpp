#include "engine/Log.h"

int main() {
    engine::Log::Info("bugarena");
    return 0;
}
