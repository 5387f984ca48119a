// A printer for the tests: it records every byte it takes and refuses the
// calls the test asks it to (the status then says "not selected").
#pragma once
#include <cstdint>
#include <set>
#include <string>

#include "print/pcl_output.h"

class ScriptedPrinter : public PrinterService {
 public:
  std::string taken;            // bytes accepted, in order
  int initialiseCalls = 0;
  int byteCalls = 0;
  int refusedInitialisations = 0;  // the first n initialisations fail
  std::set<int> refusedCalls;      // print-byte calls (counted from 1) that fail
  int jobsEnded = 0;
  int lastPrinter = -1;

  uint8_t initialise(int printer) override {
    lastPrinter = printer;
    return ++initialiseCalls <= refusedInitialisations ? 0 : kPrinterSelected;
  }
  uint8_t printByte(int printer, uint8_t value) override {
    lastPrinter = printer;
    if (refusedCalls.count(++byteCalls) != 0) return kPrinterOutOfPaper;
    taken.push_back(static_cast<char>(value));
    return kPrinterSelected;
  }
  std::string refusedQueue, refusal;  // a CUPS queue's refusal, said at the job's end
  void endJob(int) override { ++jobsEnded; }
  Outcome<> jobTaken(int, std::string& queue) override {
    if (refusal.empty()) return {};
    queue = refusedQueue;
    return failure(refusal);
  }
};
