#pragma once

// Heap allocations made by the process so far (the benchmark binary replaces operator new).
long long AllocationCount();
