#include "qt/platform/network_printer.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <utility>

namespace qtui {
namespace {

// DLE EOT 1: the printer's status, answered with one byte at once by every ESC/POS printer.
const QByteArray kStatusRequest("\x10\x04\x01", 3);

// The bits every answer to DLE EOT 1 has, and the two that say the printer cannot print.
constexpr unsigned char kFixedBits = 0x93;
constexpr unsigned char kFixedValues = 0x12;
constexpr unsigned char kOffline = 0x08;
constexpr unsigned char kWaitingForRecovery = 0x20;

// One byte with the fixed bits of a status: the printer's own answer, whatever it says.
bool isPrinterStatus(const QByteArray& answer) {
    return answer.size() == 1 &&
           (static_cast<unsigned char>(answer.front()) & kFixedBits) == kFixedValues;
}

} // namespace

bool printerStatusMeansPrinted(const QByteArray& answer) {
    return isPrinterStatus(answer) &&
           (static_cast<unsigned char>(answer.front()) & (kOffline | kWaitingForRecovery)) == 0;
}

NetworkPrinter::NetworkPrinter(std::string host, int port, printing::TextEncoding encoding,
                               PrinterTimeouts timeouts)
    : host_(std::move(host)), port_(port), encoding_(encoding), timeouts_(timeouts) {}

std::optional<std::string> NetworkPrinter::print(const printing::Ticket& ticket) {
    QTcpSocket socket;
    socket.connectToHost(QString::fromStdString(host_), static_cast<quint16>(port_));
    if (!socket.waitForConnected(timeouts_.connectMilliseconds)) return "无法连接";

    const std::string bytes = printing::escPosBytes(ticket, encoding_);
    QByteArray job(bytes.data(), static_cast<qsizetype>(bytes.size()));
    job += kStatusRequest;
    const QDeadlineTimer deadline(timeouts_.sendMilliseconds);
    if (socket.write(job) != job.size()) return "发送失败";
    while (socket.bytesToWrite() > 0) {
        if (socket.state() != QAbstractSocket::ConnectedState) return "连接中断";
        if (deadline.hasExpired() ||
            !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime())))
            return socket.state() == QAbstractSocket::ConnectedState ? "发送超时" : "连接中断";
    }
    while (socket.bytesAvailable() == 0) {
        if (socket.state() != QAbstractSocket::ConnectedState) return "连接中断";
        if (deadline.hasExpired() ||
            !socket.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
            return socket.state() == QAbstractSocket::ConnectedState ? "没有应答" : "连接中断";
    }
    const QByteArray answer = socket.readAll();
    socket.disconnectFromHost();
    if (printerStatusMeansPrinted(answer)) return std::nullopt;
    // The printer's own status, but not ready; or something that is no printer's answer.
    return isPrinterStatus(answer) ? "未就绪（缺纸、开盖或出错）" : "应答无法识别";
}

} // namespace qtui
