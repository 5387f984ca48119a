/*
 * Forwards each call to one heap-allocated EditorSerialPort, held from construction to
 * destruction; strings are handed on as raw bytes and the port's results come back unchanged.
 */
#include "exchange/port_probe.h"

#include "exchange/editor_serial_port.h"

// Defined here because the header cannot name link.
const int PortProbe::kTimedOut = link::kTimedOut;
const int PortProbe::kLineGone = link::kLineGone;
const int PortProbe::kAborted = link::kAborted;

PortProbe::PortProbe(int port) : port_(new EditorSerialPort(port)) {}
PortProbe::~PortProbe() { delete port_; }

bool PortProbe::send(const std::string& bytes) {
  return port_->send(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
int PortProbe::receive(int timeoutMs) { return port_->receive(timeoutMs); }
void PortProbe::discardInput() { port_->discardInput(); }
bool PortProbe::pause(int ms) { return port_->pause(ms); }
bool PortProbe::aborted() const { return port_->aborted(); }
