// SPDX-FileCopyrightText: 2026 The Marrowquintaflex developers
// SPDX-License-Identifier: MIT

/* The floor: the calculator's work done straight on GMP, with no kit around it.
 *
 * Reads the calculator's standard input (the choice character, the rest of its line, then the
 * operand lines, or for f one "%d" integer) and prints the answer's digits and a newline; for
 * i, 1 for prime and 0 otherwise. Every other choice ends at once. No prompts, no checks: the
 * benchmark feeds it well-formed input only. */
#include <gmp.h>
#include <stdio.h>
#include <string.h>

static char line[1100];

static void read_operand(mpz_t x) {
    if (fgets(line, sizeof line, stdin) == NULL) line[0] = '\0';
    line[strcspn(line, "\n")] = '\0';
    if (line[0] == '\0' || mpz_set_str(x, line, 10) != 0) mpz_set_ui(x, 0);
}

/* primes[0..167]: the primes below 1000, ascending. */
static unsigned long primes[168];

static void make_primes(void) {
    int count = 0;
    for (unsigned long n = 2; n < 1000; n++) {
        int prime = 1;
        for (int i = 0; i < count && primes[i] * primes[i] <= n; i++) {
            if (n % primes[i] == 0) prime = 0;
        }
        if (prime) primes[count++] = n;
    }
}

/* Trial division by the primes below 1000, then strong probable-prime rounds to the bases
 * 3, 5, 7, ...: 6 rounds, or 2 + 60 div (b - 210) for a bit length b above 220. */
static int is_prime(const mpz_t x) {
    if (mpz_cmp_ui(x, 2) < 0) return 0;
    mpz_t q, m, d, y, a;
    mpz_inits(q, m, d, y, a, NULL);
    int verdict = -1;
    make_primes();
    for (int i = 0; i < 168 && verdict < 0; i++) {
        unsigned long r = mpz_tdiv_q_ui(q, x, primes[i]);
        if (r == 0) {
            verdict = mpz_cmp_ui(q, 1) == 0;
        } else if (mpz_cmp_ui(q, primes[i]) <= 0) {
            verdict = 1;
        }
    }
    if (verdict < 0) {
        mpz_sub_ui(m, x, 1);
        mp_bitcnt_t s = mpz_scan1(m, 0);
        mpz_tdiv_q_2exp(d, m, s);
        size_t bits = mpz_sizeinbase(x, 2);
        int rounds = bits > 220 ? 2 + 60 / (int)(bits - 210) : 6;
        verdict = 1;
        for (int n = 1; n <= rounds && verdict; n++) {
            mpz_set_ui(a, primes[n]);
            mpz_powm(y, a, d, x);
            if (mpz_cmp_ui(y, 1) == 0 || mpz_cmp(y, m) == 0) continue;
            for (mp_bitcnt_t j = 1;; j++) {
                if (j == s) {
                    verdict = 0;
                    break;
                }
                mpz_mul(y, y, y);
                mpz_mod(y, y, x);
                if (mpz_cmp(y, m) == 0) break;
                if (mpz_cmp_ui(y, 1) == 0) {
                    verdict = 0;
                    break;
                }
            }
        }
    }
    mpz_clears(q, m, d, y, a, NULL);
    return verdict;
}

int main(void) {
    int choice = getchar();
    if (choice == EOF || strchr("asmdgif", choice) == NULL || choice == '\0') return 0;
    mpz_t x, y, z, r;
    mpz_inits(x, y, z, r, NULL);
    if (choice == 'f') {
        int n = 1;
        if (scanf("%d", &n) != 1) n = 1;
        getchar();
        mpz_set_ui(z, 1);
        for (int k = n; k > 1; k--) mpz_mul_ui(z, z, (unsigned long)k);
    } else {
        read_operand(x); /* the rest of the choice line */
        read_operand(x);
        if (choice == 'i') {
            mpz_set_ui(z, (unsigned long)is_prime(x));
        } else {
            read_operand(y);
            switch (choice) {
                case 'a':
                    mpz_add(z, x, y);
                    break;
                case 's':
                    mpz_sub(z, x, y);
                    break;
                case 'm':
                    mpz_mul(z, x, y);
                    break;
                case 'd':
                    mpz_tdiv_qr(z, r, x, y);
                    break;
                default:
                    mpz_gcd(z, x, y);
                    break;
            }
        }
    }
    mpz_out_str(stdout, 10, z);
    putchar('\n');
    mpz_clears(x, y, z, r, NULL);
    return 0;
}
