// The key exchange and sealed messages. The first byte chooses what the rest is:
//   0  the server's public key as the key-material setting holds it (DER);
//   1  a public part as the receiving side reads it, under the test key pair's private key,
//      followed by a message sealed to that side;
//   2  a message sealed by the server, opened by a client that accepted the test public key;
//   3  a cipher description read without a key registered, then a message to decrypt
//      (padded when the next byte is odd).
// Nothing may crash, leak or accept a part that does not verify.
#include <cstdint>

#include "core/crypto/ConnectionCipher.h"
#include "core/serialize/Archive.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "net/client/KeyExchangeContext.h"
#include "net/client/TestKeys.h"

namespace {

BufferSlice Copy(std::span<const std::uint8_t> bytes)
{
    return BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
}

void OpenAll(KeyExchangeContext& context, std::span<const std::uint8_t> sealed)
{
    BufferSlice message = Copy(sealed);
    context.Open(message);
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(keyexchange)(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::uint8_t mode = input.Byte() % 4;
    auto* context = new KeyExchangeContext();
    switch (mode) {
    case 0:
        context->AcceptKeyMaterial(Copy(input.Rest()));
        break;
    case 1: {
        context->AcceptPrivateKey(BufferSlice(netclienttest::kTestPrivateKey, sizeof netclienttest::kTestPrivateKey).Clone());
        const auto part = input.Part();
        MemoryArchive archive(BufferSlice(part.data(), static_cast<std::uint32_t>(part.size())));
        context->SerializePublicPart(archive);
        if (!archive.IsInError() && context->IsReady()) OpenAll(*context, input.Rest());
        break;
    }
    case 2:
        if (context->AcceptKeyMaterial(
                BufferSlice(netclienttest::kTestPublicKey, sizeof netclienttest::kTestPublicKey).Clone()))
            OpenAll(*context, input.Rest());
        break;
    default: {
        auto* cipher = new ConnectionCipher();
        const auto part = input.Part();
        MemoryArchive archive(BufferSlice(part.data(), static_cast<std::uint32_t>(part.size())));
        cipher->Serialize(archive);
        const bool pad = (input.Byte() & 1) != 0;
        if (!archive.IsInError() && cipher->HasKey()) {
            BufferSlice message = Copy(input.Rest());
            cipher->Decrypt(pad, message);
        }
        cipher->Release();
        break;
    }
    }
    context->Release();
    return 0;
}
