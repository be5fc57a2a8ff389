#pragma once

#include "printing/escpos.h"
#include "printing/print_device.h"

#include <QByteArray>
#include <string>

namespace qtui {

// How long a network printer may take: to accept the connection, and to take the job and answer
// for it.
struct PrinterTimeouts {
    int connectMilliseconds = 3000;
    int sendMilliseconds = 10000;
};

// An ESC/POS printer on the network, reached over raw TCP (port 9100 on most). A job counts as
// printed only once the printer has answered a status request sent after it with the status of a
// printer online: a printer that takes the connection but not the job, or something else behind
// the port, would otherwise pass for one that printed.
// Whether the answer to DLE EOT 1 is the status of a printer that is online and so takes the job:
// exactly one byte, its fixed bits as they must be (bits 1 and 4 set, 0 and 7 clear), not offline
// (bit 3) and not waiting to come back online (bit 5). Anything else (a web server's page, an
// echo, a byte of another protocol) is no status, and a job it follows counts as not printed.
bool printerStatusMeansPrinted(const QByteArray& answer);

class NetworkPrinter final : public printing::PrintDevice {
public:
    NetworkPrinter(std::string host, int port, printing::TextEncoding encoding,
                   PrinterTimeouts timeouts = {});
    std::optional<std::string> print(const printing::Ticket& ticket) override;

private:
    std::string host_;
    int port_;
    printing::TextEncoding encoding_;
    PrinterTimeouts timeouts_;
};

} // namespace qtui
