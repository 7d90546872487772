#!/usr/bin/env bash
# korvanectl snmp beside snmpwalk, and korvanectl scan beside fping, in one run on the
# same peers; prints wall times and ratios (the machine is shared: compare ratios).
# Needs root for the scan part (a network namespace of its own).
# Usage: bench/netinfo_side_by_side.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
rounds=${2:-5}
ctl=$build/src/cli/korvanectl
work=$(mktemp -d)
chmod 755 "$work"
cleanup() {
  [ -f "$work/pid" ] && kill "$(cat "$work/pid")" 2>/dev/null || true
  ip netns del kvbench$$ 2>/dev/null || true
  ip link del kvbn$$ 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

# --- SNMP: a switch of 48 ports, 200 learnt MACs, served by snmpd on loopback.
port=$(( 20000 + $$ % 20000 ))
{
  echo "1.3.6.1.2.1.1.1.0 string Bench switch"
  echo "1.3.6.1.2.1.1.3.0 timeticks 9006100"
  for i in $(seq 1 48); do
    for c in 1 3 4 5 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21; do echo "1.3.6.1.2.1.2.2.1.$c.$i integer $i"; done
    echo "1.3.6.1.2.1.2.2.1.2.$i string port$i"
    echo "1.3.6.1.2.1.2.2.1.6.$i octet 00 1A 2B 3C 4D $(printf %02X "$i")"
    echo "1.3.6.1.2.1.17.1.4.1.2.$i integer $i"
  done
  for m in $(seq 1 200); do echo "1.3.6.1.2.1.17.4.3.1.2.0.17.34.51.$((m / 256)).$((m % 256)) integer $(( m % 48 + 1 ))"; done
} > "$work/objects.txt"
cat > "$work/snmpd.conf" <<CONF
agentaddress udp:127.0.0.1:$port
rocommunity public 127.0.0.1
pass_persist .1.3.6.1 $PWD/tests/fixtures/netinfo/mib.pl $work/objects.txt
CONF
user=(); [ "$(id -u)" -eq 0 ] && user=(-u nobody)
SNMP_PERSISTENT_DIR=$work/state snmpd -f -Lf "$work/log" -C -c "$work/snmpd.conf" -p "$work/pid" \
  -I pass_persist,vacm_conf,vacm_vars,snmpEngine "${user[@]}" &
sleep 1.5
snmpwalk -v1 -c public -On 127.0.0.1:$port 1.3.6.1.2.1.1.1 >/dev/null
walks() {
  for o in 1.3.6.1.2.1.1.1.0 1.3.6.1.2.1.1.3.0 1.3.6.1.2.1.1.6.0 1.3.6.1.2.1.25.1.1.0 1.3.6.1.2.1.25.1.2.0 \
           1.3.6.1.2.1.25.1.3.0 1.3.6.1.2.1.25.2.3.1.5.101 1.3.6.1.2.1.25.2.3.1.6.101 1.3.6.1.2.1.2.1.0 \
           1.3.6.1.2.1.6.6.0 1.3.6.1.4.1.2021.100.4.0; do
    snmpget -v1 -c public -On 127.0.0.1:$port $o >/dev/null 2>&1 || true
  done
  for base in 1.3.6.1.2.1.2.2.1 1.3.6.1.2.1.17.1.4.1.2 1.3.6.1.2.1.17.4.3.1.2; do
    snmpwalk -v1 -c public -On 127.0.0.1:$port $base >/dev/null
  done
}
t0=$(now); for _ in $(seq "$rounds"); do "$ctl" snmp 127.0.0.1:$port >/dev/null; done; t1=$(now)
for _ in $(seq "$rounds"); do walks; done; t2=$(now)
ours=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'); theirs=$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')
echo "snmp: korvanectl ${ours}s, snmpget+snmpwalk ${theirs}s over $rounds rounds, ratio $(ratio "$ours" "$theirs") (target <= 1.2)"

# --- Scan: a /24 in a namespace, 10 live addresses, the rest silent.
if [ "$(id -u)" -ne 0 ]; then echo "scan: skipped (needs root for a network namespace)"; exit 0; fi
ns=kvbench$$; a=kvbn$$; b=kvbp$$; net=10.214.$(( $$ % 250 ))
ip netns add $ns
ip link add $a type veth peer name $b
ip link set $b netns $ns
ip addr add $net.1/24 dev $a; ip link set $a up
ip -n $ns link set $b up; ip -n $ns link set lo up
for h in 2 3 5 8 13 21 34 55 89; do ip -n $ns addr add $net.$h/24 dev $b; done
timeout=1000
t0=$(now); "$ctl" scan $net.1 $net.254 --timeout $timeout > "$work/ours.txt"; t1=$(now)
fping -a -q -r 0 -t $timeout -g $net.1 $net.254 > "$work/fping.txt" 2>/dev/null || true; t2=$(now)
ours=$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }'); theirs=$(awk -v a="$t1" -v b="$t2" 'BEGIN { print b - a }')
echo "scan: korvanectl ${ours}s ($(wc -l < "$work/ours.txt") live), fping ${theirs}s ($(wc -l < "$work/fping.txt") live), ratio $(ratio "$ours" "$theirs") (target <= 1.2)"
